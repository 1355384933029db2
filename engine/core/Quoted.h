// A word from outside (an argument, a line of a file) as an error message shows it: in quotes,
// with control bytes (a NUL included) written as \xNN so that they can be seen, and cut short past
// a few dozen bytes with the full length said, so that a 10 KB value does not flood the console.
#pragma once

#include <string>
#include <string_view>

namespace rb {

std::string Quoted(std::string_view word);

}  // namespace rb
