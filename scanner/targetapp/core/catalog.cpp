// The catalog file, its enumeration and its readers and writers.
#include "scanner/targetapp/core/catalog.h"

#include "scanner/targetapp/core/record.h"
#include "scanner/targetapp/core/storage_ops.h"

namespace targetapp {
namespace {

// Stores application records in a structured storage file, with a storage for each class bit,
// inside it one for each display name, and separate storages for jobs by index. OpenApFile sets
// root_, which the readers and writers start from, and CloseFile drops it. FindFirst and FindNext
// walk the classes of a mask with two enumerators over the same class storage, one for records and
// one for extra data, which have to move in step. EndFind ends that walk.
const Name kCatalog = u"Catalog";

// Adding 1 to the complement gives the two's complement negative, which shares only the lowest set
// bit with the mask: 0x0C gives 0x04. Zero gives zero.
std::uint32_t LowestBit(std::uint32_t mask) { return mask & (~mask + 1); }

}  // namespace

AppCatalog::~AppCatalog() {
  // The enumeration goes first because its storages were opened from root_.
  EndFind();
  CloseFile();
}

HResult AppCatalog::OpenApFile(const char* path, std::uint32_t mode) {
  // An enumeration still under way also blocks opening, and CloseFile does not end it; EndFind
  // must be called as well.
  if (root_ || Enumerating() || path == nullptr) return kFail;
  HResult hr = files_.Open(path, mode, &root_);
  // With the create flag, any failed open leads to a create, whose result replaces the first
  // error.
  if (Failed(hr) && (mode & kCreateFlag)) hr = files_.Create(path, mode, &root_);
  // A null root_ is how the other methods tell that no file is open.
  if (Failed(hr)) root_.reset();
  return hr;
}

HResult AppCatalog::CloseFile() {
  root_.reset();
  return kOk;
}

HResult AppCatalog::EndFind() {
  extraEnum_.reset();
  recordEnum_.reset();
  classStorage_.reset();
  remainingMask_ = 0;
  return kOk;
}

// Opens the class storage of the lowest class bit left, with both
// enumerators over it; classes that are missing or cannot be enumerated
// are passed over.
HResult AppCatalog::NextClass() {
  for (;;) {
    if (remainingMask_ == 0) return kFail;
    const std::uint32_t bit = LowestBit(remainingMask_);
    // The bit is cleared before the class is tried, so a class that is passed over is not tried
    // again and the loop ends. Mask 0x5 tries class 1, then class 4, then returns kFail.
    remainingMask_ &= ~bit;
    extraEnum_.reset();
    recordEnum_.reset();
    classStorage_.reset();
    if (!root_ || Failed(root_->OpenStorage(ClassStorageName(bit), kModeRead, &classStorage_))) {
      classStorage_.reset();
      continue;
    }
    if (Failed(classStorage_->EnumElements(&recordEnum_)) || Failed(classStorage_->EnumElements(&extraEnum_))) {
      extraEnum_.reset();
      recordEnum_.reset();
      classStorage_.reset();
      continue;
    }
    return kOk;
  }
}

HResult AppCatalog::NextRecord(AppBaseInfo* record) {
  for (;;) {
    // No record enumerator means that no class is open yet or that the last one is used up.
    if (!recordEnum_) {
      HResult hr = NextClass();
      if (Failed(hr)) return hr;
    }
    Name name;
    // Anything but kOk, an error included, ends this class and moves on to the next.
    if (recordEnum_->Next(&name) != kOk) {
      recordEnum_.reset();
      continue;
    }
    std::unique_ptr<Storage> target;
    HResult hr = classStorage_->OpenStorage(name, kModeRead, &target);
    if (Failed(hr)) return hr;
    hr = ReadRecord(*target, kModeRead, record);
    if (Failed(hr)) return hr;
    // Keeps the extra-data enumerator on the same element as the records'.
    if (record->dwExtraSize == 0) SkipExtData();
    return hr;
  }
}

void AppCatalog::SkipExtData() {
  Name name;
  if (extraEnum_ && extraEnum_->Next(&name) != kOk) extraEnum_.reset();
}

HResult AppCatalog::FindFirst(AppBaseInfo* record, std::uint32_t classMask) {
  if (record == nullptr) return kPointer;
  // Any earlier enumeration is dropped even if this call then fails; only a null record leaves it
  // untouched.
  EndFind();
  if (classMask == 0 || !root_) return kFail;
  remainingMask_ = classMask;
  return NextRecord(record);
}

HResult AppCatalog::FindNext(AppBaseInfo* record) {
  if (record == nullptr) return kPointer;
  if (!Enumerating()) return kFail;
  return NextRecord(record);
}

// Returns the extra data of the record just found. NextRecord steps over records without any, so
// the caller must call this once for each record with a nonzero dwExtraSize before going on;
// otherwise the next call returns the data of the earlier record.
HResult AppCatalog::GetExtData(void* buffer, std::uint32_t size) {
  if (buffer == nullptr && size != 0) return kPointer;
  if (!extraEnum_ || !classStorage_) return kFail;
  Name name;
  HResult hr = extraEnum_->Next(&name);
  if (hr != kOk) {
    extraEnum_.reset();
    // The end of an enumeration is a success code other than kOk, so it is turned into kFail to
    // keep callers from taking the buffer as filled.
    return Failed(hr) ? hr : kFail;
  }
  std::unique_ptr<Storage> target;
  hr = classStorage_->OpenStorage(name, kModeRead, &target);
  if (Failed(hr)) return hr;
  return ReadExtraData(*target, kModeRead, buffer, size);
}

HResult AppCatalog::DisplayName(const char* text, std::size_t capacity, Name* name) {
  if (text == nullptr) return kPointer;
  return files_.ToName(text, FieldLength(text, capacity), name) ? kOk : kStgInvalidName;
}

// Opens a target of a class for reading; the class storage is opened for
// writing too, as the catalog always has, and is kept while the target is
// open (a released parent reverts its children).
HResult AppCatalog::OpenTarget(std::uint32_t classBit, const char* displayName, OpenedTarget* opened) {
  Name name;
  HResult hr = DisplayName(displayName, appcat::kNameBytes, &name);
  if (Failed(hr)) return hr;
  if (Failed(hr = root_->OpenStorage(ClassStorageName(classBit), kModeReadWrite, &opened->cls))) return hr;
  return opened->cls->OpenStorage(name, kModeRead, &opened->target);
}

HResult AppCatalog::ReadTargetApp(AppBaseInfo* record, std::uint32_t classBit, const char* displayName) {
  // With no file open this returns kPointer, where FindFirst and WriteTargetApp return kFail.
  if (record == nullptr || !root_ || displayName == nullptr) return kPointer;
  OpenedTarget opened;
  HResult hr = OpenTarget(classBit, displayName, &opened);
  return Failed(hr) ? hr : ReadRecord(*opened.target, kModeRead, record);
}

HResult AppCatalog::ReadApExtData(void* buffer, std::uint32_t size, std::uint32_t classBit, const char* displayName) {
  // A size of 0 is refused here, while GetExtData and Index2ExtData accept it, even with a null
  // buffer.
  if (buffer == nullptr || size == 0 || !root_ || displayName == nullptr) return kPointer;
  OpenedTarget opened;
  HResult hr = OpenTarget(classBit, displayName, &opened);
  return Failed(hr) ? hr : ReadExtraData(*opened.target, kModeRead, buffer, size);
}

// Missing class and target storages are created and existing ones reused, so a record with the
// same class and display name is written into the same storage.
HResult AppCatalog::WriteTargetTo(Storage& root, const AppBaseInfo& record) {
  Name name;
  HResult hr = DisplayName(record.szDisplayName, sizeof record.szDisplayName, &name);
  if (Failed(hr)) return hr;
  std::unique_ptr<Storage> cls, target;
  if (Failed(hr = OpenOrCreateStorage(root, ClassStorageName(record.dwClass), &cls))) return hr;
  if (Failed(hr = OpenOrCreateStorage(*cls, name, &target))) return hr;
  return WriteRecordStreams(*target, record);
}

HResult AppCatalog::WriteTargetApp(const AppBaseInfo* record) {
  if (!root_) return kFail;
  if (record == nullptr || ExtraDataMissing(*record)) return kPointer;
  return WriteTargetTo(*root_, *record);
}

HResult AppCatalog::DeleteTargetApp(std::uint32_t classBit, const char* displayName) {
  // An enumeration may hold the class storage open, so it is ended before anything is deleted,
  // even if the call fails later.
  EndFind();
  if (!root_) return kFail;
  // A null name deletes the whole class with all its targets.
  if (displayName == nullptr) return root_->DestroyElement(ClassStorageName(classBit));
  Name name;
  HResult hr = DisplayName(displayName, appcat::kNameBytes, &name);
  if (Failed(hr)) return hr;
  std::unique_ptr<Storage> cls;
  if (Failed(hr = root_->OpenStorage(ClassStorageName(classBit), kModeReadWrite, &cls))) return hr;
  return cls->DestroyElement(name);
}

HResult AppCatalog::SetJobTargetApp(const AppBaseInfo* record, std::uint32_t jobIndex) {
  if (!root_) return kFail;
  if (record == nullptr || ExtraDataMissing(*record)) return kPointer;
  std::unique_ptr<Storage> job;
  // A job's record lies directly in the storage for its index, with no class or name level, so
  // writing the same index again reuses that storage.
  HResult hr = OpenOrCreateStorage(*root_, JobStorageName(jobIndex), &job);
  if (Failed(hr)) return hr;
  return WriteRecordStreams(*job, *record);
}

HResult AppCatalog::Index2Info(std::uint32_t jobIndex, AppBaseInfo* record) {
  if (!root_) return kFail;
  if (record == nullptr) return kPointer;
  std::unique_ptr<Storage> job;
  HResult hr = root_->OpenStorage(JobStorageName(jobIndex), kModeRead, &job);
  if (Failed(hr)) return hr;
  return ReadRecord(*job, kModeRead, record);
}

HResult AppCatalog::Index2ExtData(std::uint32_t jobIndex, void* buffer, std::uint32_t size) {
  if (!root_) return kFail;
  if (buffer == nullptr && size != 0) return kPointer;
  std::unique_ptr<Storage> job;
  HResult hr = root_->OpenStorage(JobStorageName(jobIndex), kModeRead, &job);
  if (Failed(hr)) return hr;
  return ReadExtraData(*job, kModeRead, buffer, size);
}

HResult AppCatalog::ReadJobApCat(void* record) {
  if (!root_ || record == nullptr) return kFail;
  // The size is fixed, so the caller's buffer must hold kJobCatalogSize bytes; WriteJobApCat reads
  // as many from its argument.
  return ReadWholeStream(*root_, kCatalog, record, appcat::kJobCatalogSize);
}

HResult AppCatalog::WriteJobApCat(const void* record) {
  if (!root_ || record == nullptr) return kFail;
  std::unique_ptr<Stream> stream;
  HResult hr = root_->CreateStream(kCatalog, kModeCreate, &stream);
  if (Failed(hr)) return hr;
  return WriteAll(*stream, record, appcat::kJobCatalogSize);
}

}  // namespace targetapp
