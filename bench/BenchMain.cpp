// The benchmark program's entry point (one for all benchmark files).
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
