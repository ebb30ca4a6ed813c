// The open callbacks of the eight built-in tunes: each serves its module from the
// embedded asset data as a MemoryFile (read with the music player's memory-file callbacks).
#pragma once

// Each ignores `name` and returns a new MemoryFile over its module, or null when the
// module is missing from the assets. Close it with CloseMemoryFile.
void* OpenTitleModule(const char* name);      // music/title.xm
void* OpenIntroModule(const char* name);      // music/intro.xm
void* OpenRunningModule(const char* name);    // music/running.xm
void* OpenRollingModule(const char* name);    // music/rolling.xm
void* OpenLongJumpModule(const char* name);   // music/longjump.xm
void* OpenResultsModule(const char* name);    // music/results.xm
void* OpenNameEntryModule(const char* name);  // music/nameentry.xm
void* OpenSpareModule(const char* name);      // music/spare.xm, which no screen plays
