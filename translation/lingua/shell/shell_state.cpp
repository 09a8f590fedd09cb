// Lingua's process state: language, code page, platform profile reads and
// the result buffers of each thread (langmon translates from its spooler,
// status and dialog threads at once).
#include <windows.h>

#include "shared/memory.h"
#include "shared/module_lock.h"
#include "translation/common/code_page_win.h"
#include "translation/lingua/shell/lingua_shell.h"

namespace lingua::shell {
namespace {

// Keeps the state that the whole process shares and hands it to the translation core: the Windows
// profile readers, the lead-byte table, the current language and a linked list of per-thread
// buffers. ProcessAttach comes first, since it fills the table and reserves the thread-local slot.
// CurrentThreadBuffers then allocates a block when a thread first asks; ThreadDetach frees that
// thread's block and ProcessDetach whatever is still listed. The list is changed under
// g_buffersLock, the language goes through interlocked calls, and the table is read without a
// lock.
class PlatformProfileA final : public ProfileReader<char> {
 public:
  std::size_t Read(const char* file, const char* section, const char* key, const char* fallback, char* out,
                   std::size_t size) override {
    return GetPrivateProfileStringA(section, key, fallback, out, static_cast<DWORD>(size), file);
  }
};

class PlatformProfileW final : public ProfileReader<wchar_t> {
 public:
  std::size_t Read(const wchar_t* file, const wchar_t* section, const wchar_t* key, const wchar_t* fallback,
                   wchar_t* out, std::size_t size) override {
    return GetPrivateProfileStringW(section, key, fallback, out, static_cast<DWORD>(size), file);
  }
};

PlatformProfileA g_profileA;
PlatformProfileW g_profileW;
trtext::LeadBytes g_codePage;
volatile LONG g_language = 0;

DWORD g_tls = TLS_OUT_OF_INDEXES;
plat::ModuleLock g_buffersLock;
ThreadBuffers* g_buffers = nullptr;  // every thread's, to free them at unload

// The caller must hold g_buffersLock. The block's own links are left as they were, so it has to be
// freed or relinked afterwards.
void Unlink(ThreadBuffers* b) {
  if (b->prev != nullptr) b->prev->next = b->next;
  if (b->next != nullptr) b->next->prev = b->prev;
  if (g_buffers == b) g_buffers = b->next;
}

}  // namespace

void ProcessAttach() {
  g_codePage = trtext::SystemLeadBytes();
  g_tls = TlsAlloc();
}

void ThreadDetach() {
  if (g_tls == TLS_OUT_OF_INDEXES) return;
  auto* b = static_cast<ThreadBuffers*>(TlsGetValue(g_tls));
  if (b == nullptr) return;
  // Clears the slot before the block is freed, so that a later call on this thread cannot pick up
  // a dangling pointer.
  TlsSetValue(g_tls, nullptr);
  {
    plat::LockGuard guard(g_buffersLock);
    Unlink(b);
  }
  mem::SmallFree(b);
}

void ProcessDetach(bool terminating) {
  // At process exit other threads are gone mid-flight; leave it all to the
  // system.
  if (terminating || g_tls == TLS_OUT_OF_INDEXES) return;
  plat::LockGuard guard(g_buffersLock);
  while (g_buffers != nullptr) {
    ThreadBuffers* b = g_buffers;
    Unlink(b);
    mem::SmallFree(b);
  }
  TlsFree(g_tls);
  // Puts the "no slot" mark back, which makes CurrentThreadBuffers return null and ThreadDetach do
  // nothing from here on.
  g_tls = TLS_OUT_OF_INDEXES;
}

ThreadBuffers* CurrentThreadBuffers() {
  if (g_tls == TLS_OUT_OF_INDEXES) return nullptr;
  auto* b = static_cast<ThreadBuffers*>(TlsGetValue(g_tls));
  if (b != nullptr) return b;
  b = static_cast<ThreadBuffers*>(mem::SmallAlloc(sizeof(ThreadBuffers)));
  if (b == nullptr) return nullptr;
  // Without the slot the block could not be found again by this thread, so it is given back and
  // the caller gets null.
  if (!TlsSetValue(g_tls, b)) {
    mem::SmallFree(b);
    return nullptr;
  }
  plat::LockGuard guard(g_buffersLock);
  b->next = g_buffers;
  if (g_buffers != nullptr) g_buffers->prev = b;
  g_buffers = b;
  return b;
}

// Exchanging 0 for 0 never changes the value; it is an atomic read. The result is 0 until
// SetLanguage has stored something.
WORD CurrentLanguage() { return static_cast<WORD>(InterlockedCompareExchange(&g_language, 0, 0)); }

void SetLanguage(WORD language) { InterlockedExchange(&g_language, language); }

void Translate(const char* text, char* out, std::size_t cap, const char* messageFile) {
  // The language is read once per call, so a SetLanguage on another thread cannot switch it
  // halfway through a text.
  Context<char> ctx{g_profileA, g_codePage, CurrentLanguage()};
  TranslateToBuffer(ctx, text, out, cap, messageFile);
}

void Translate(const wchar_t* text, wchar_t* out, std::size_t cap, const wchar_t* messageFile) {
  Context<wchar_t> ctx{g_profileW, g_codePage, CurrentLanguage()};
  TranslateToBuffer(ctx, text, out, cap, messageFile);
}

int TranslateCountedText(const char* text, char* out, std::size_t outLen, const char* messageFile) {
  Context<char> ctx{g_profileA, g_codePage, CurrentLanguage()};
  return TranslateCounted(ctx, text, out, outLen, messageFile);
}

int TranslateCountedText(const wchar_t* text, wchar_t* out, std::size_t outLen, const wchar_t* messageFile) {
  Context<wchar_t> ctx{g_profileW, g_codePage, CurrentLanguage()};
  return TranslateCounted(ctx, text, out, outLen, messageFile);
}

}  // namespace lingua::shell
