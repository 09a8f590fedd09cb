// The catalog's steps on storages: open-or-create, and the record and extra
// data streams of a target (or job) storage.
#pragma once

#include <cstdint>
#include <memory>

#include "scanner/targetapp/core/storage.h"
#include "shared/app_base_info.h"

namespace targetapp {

// Opens `name` read-write, or creates it when it cannot be opened.
HResult OpenOrCreateStorage(Storage& parent, const Name& name, std::unique_ptr<Storage>* out);

// Reads the "BaseInfo" stream of `target` (opened with `mode`) into
// `record`. A stream shorter than the record is a failure, and the record
// is then left as it was.
HResult ReadRecord(Storage& target, std::uint32_t mode, AppBaseInfo* record);

// Reads `size` bytes of the "ExternData" stream of `target`. A stream that
// ends sooner fills the rest with zeros and fails.
HResult ReadExtraData(Storage& target, std::uint32_t mode, void* buffer, std::uint32_t size);

// Reads exactly `size` bytes of stream `name` of `storage` (opened with mode 0x10).
HResult ReadWholeStream(Storage& storage, const Name& name, void* buffer, std::uint32_t size);

// Writes "BaseInfo" and, when the record carries extra data, "ExternData"
// at the start of their streams (opened, or created when missing). The
// result is that of the last step performed.
HResult WriteRecordStreams(Storage& target, const AppBaseInfo& record);

// Writes all `size` bytes; a stream that takes fewer is a failure.
HResult WriteAll(Stream& stream, const void* data, std::uint32_t size);

}  // namespace targetapp
