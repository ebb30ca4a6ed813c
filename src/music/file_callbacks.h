// How the loader reads a module: the five file callbacks a caller installs and the optional
// source of sample data. Plain function pointers, so the module data needs nothing of the API.
#pragma once

using OpenCallback = void* (*)(const char* name);                          // handle, or null on failure
using CloseCallback = int (*)(void* handle);                               // result ignored
using ReadCallback = int (*)(void* destination, int count, void* handle);  // bytes delivered
using SeekCallback = int (*)(void* handle, int offset, int origin);        // origin 0 start, 1 current
using TellCallback = int (*)(void* handle);                                // current position
// Optional source of sample data: fills `buffer` with `byteCount` bytes of plain (not delta) values.
using SampleReader = void (*)(void* buffer, int byteCount, int bits, int instrument, int sample);

// The five installed file callbacks; all null when none are installed.
struct FileCallbacks {
  OpenCallback open = nullptr;
  CloseCallback close = nullptr;
  ReadCallback read = nullptr;
  SeekCallback seek = nullptr;
  TellCallback tell = nullptr;
};
