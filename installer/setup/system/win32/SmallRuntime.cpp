// The stub is carried inside every setup.exe, so it stays small (and so
// does PLUnInst.exe, which the package carries too). The C++
// runtime as linked by default brings in three large pieces setup has no use
// for; they are replaced here by small equivalents with the same contracts.
//
// 1. Terminate handler. The default one demangles the type of an uncaught
//    exception for a message on stderr, which a GUI program does not have;
//    setup catches every exception at its top level anyway.
// 2. Length errors. std::vector reports an impossible size by building a
//    std::length_error, which pulls in std::string. setup's sizes come from
//    checked package fields, so such a request is an allocation failure.
// 3. Range and logic errors of the wide paths' strings (a position past
//    the end, a null pointer), which the paths never make: a fault, so the
//    program ends, as for the terminate handler.
// 4. The thread primitives the runtime uses for its exception bookkeeping.
//    The posix thread library (threads, condition variables, read-write
//    locks) is linked for eight functions; they are implemented here on
//    Win32 critical sections and thread-local storage.
#include <windows.h>

#include <cstdlib>
#include <new>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx

namespace std {

void __throw_length_error(const char*) { throw std::bad_alloc(); }

void __throw_bad_array_new_length() { throw std::bad_alloc(); }

void __throw_out_of_range_fmt(const char*, ...) { std::abort(); }

void __throw_logic_error(const char*) { std::abort(); }

// Defined beside the ones above in the runtime, so a program that needs it
// would bring the runtime's copies of all three back.
void __throw_bad_alloc() { throw std::bad_alloc(); }

}  // namespace std

extern "C" {

// The runtime's types: a mutex is a pointer-sized handle whose static
// initialisers are small negative numbers, a once-flag a long, a key an
// unsigned number.
typedef void* RuntimeMutex;
typedef long RuntimeOnce;
typedef unsigned RuntimeKey;

static CRITICAL_SECTION* sectionOf(RuntimeMutex* mutex) {
  CRITICAL_SECTION* section = static_cast<CRITICAL_SECTION*>(*mutex);
  if (reinterpret_cast<INT_PTR>(section) > 0) return section;
  CRITICAL_SECTION* created = static_cast<CRITICAL_SECTION*>(HeapAlloc(GetProcessHeap(), 0, sizeof *created));
  if (!created) std::abort();
  InitializeCriticalSection(created);
  void* previous = InterlockedCompareExchangePointer(mutex, created, section);
  if (previous != section) {  // another thread made it first
    DeleteCriticalSection(created);
    HeapFree(GetProcessHeap(), 0, created);
    return static_cast<CRITICAL_SECTION*>(previous);
  }
  return created;
}

int pthread_mutex_init(RuntimeMutex* mutex, const void*) {
  *mutex = reinterpret_cast<RuntimeMutex>(-1);
  return 0;
}

int pthread_mutex_destroy(RuntimeMutex* mutex) {
  CRITICAL_SECTION* section = static_cast<CRITICAL_SECTION*>(*mutex);
  if (reinterpret_cast<INT_PTR>(section) > 0) {
    DeleteCriticalSection(section);
    HeapFree(GetProcessHeap(), 0, section);
  }
  *mutex = nullptr;
  return 0;
}

int pthread_mutex_lock(RuntimeMutex* mutex) {
  EnterCriticalSection(sectionOf(mutex));
  return 0;
}

int pthread_mutex_unlock(RuntimeMutex* mutex) {
  LeaveCriticalSection(sectionOf(mutex));
  return 0;
}

int pthread_once(RuntimeOnce* once, void (*function)(void)) {
  enum { NotRun = 0, Running = 1, Done = 2 };
  if (InterlockedCompareExchange(once, Running, NotRun) == NotRun) {
    function();
    InterlockedExchange(once, Done);
  } else {
    while (InterlockedCompareExchange(once, Done, Done) != Done) Sleep(0);
  }
  return 0;
}

// Thread-exit destructors are not run: only setup's own thread throws, and
// it ends with the process.
int pthread_key_create(RuntimeKey* key, void (*)(void*)) {
  DWORD index = TlsAlloc();
  if (index == TLS_OUT_OF_INDEXES) return ERROR_NOT_ENOUGH_MEMORY;
  *key = index;
  return 0;
}

void* pthread_getspecific(RuntimeKey key) { return TlsGetValue(key); }

int pthread_setspecific(RuntimeKey key, const void* value) {
  return TlsSetValue(key, const_cast<void*>(value)) ? 0 : ERROR_INVALID_PARAMETER;
}

}  // extern "C"
