// The benchmark program's entry point; every bench/*.cpp adds its cases to it.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
