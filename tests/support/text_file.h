#pragma once

#include <fstream>
#include <sstream>
#include <string>

// A file's whole contents, byte for byte; empty when it cannot be read.
inline std::string fileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

inline void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}
