#pragma once

#include <string>
#include <string_view>

// A JSON string literal (with its quotes) for a UTF-8 text.
std::string JsonQuote(std::string_view text);
