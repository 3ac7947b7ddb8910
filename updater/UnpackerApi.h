// The handle interface of the zip extraction layer. Every call returns its
// result code and also leaves it in g_nUnpackerResult.
#pragma once

#include <cstddef>

#include "updater/UnpackerTypes.h"

class ArchiveUnpacker;

struct UnpackerHandle {
  int kind;  // 1: archive reader
  ArchiveUnpacker* unpacker;
};

extern int g_nUnpackerResult;

UnpackerHandle* UnpackerCreate(const void* source, std::size_t size, int kind, const char* password);
UnpackerHandle* UnpackerOpen(const char* fileName, const char* password);
int UnpackerSetBaseDir(UnpackerHandle* handle, const char* folder);
int UnpackerGetEntry(UnpackerHandle* handle, int index, UnpackerEntry* entry);
int UnpackerExtractTo(UnpackerHandle* handle, int index, void* target, std::size_t length, int kind);
int UnpackerExtract(UnpackerHandle* handle, int index, const char* fileName);
int UnpackerClose(UnpackerHandle* handle);
