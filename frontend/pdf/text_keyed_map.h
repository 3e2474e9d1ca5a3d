// Maps keyed by text, asked with a string_view without making a string of it first.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

// std::hash of the text, for a std::string key and a string_view alike.
struct TextKeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

template <typename Value>
using TextKeyedMap = std::unordered_map<std::string, Value, TextKeyHash, std::equal_to<>>;
