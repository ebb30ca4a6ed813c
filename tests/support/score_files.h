// Files for tests, scores.dat above all: reading and writing whole files, and the rows of a
// score file (a name, CR LF, the score in four little-endian bytes).
#pragma once

#include <cstdint>
#include <string>

std::string ReadFile(const std::string& path);                      // the whole file; empty when unreadable
void WriteFile(const std::string& path, const std::string& bytes);  // replaces the file with the bytes
std::string Le32(int32_t value);                                    // the four bytes of a score, low first
std::string Row(const std::string& name, int32_t score);            // one row of scores.dat
