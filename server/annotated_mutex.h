// A mutex and its scoped guard that Clang's thread-safety analysis can follow
// (-Wthread-safety): what a lock guards is declared beside the data with
// GUARDED_BY, and what a function needs with REQUIRES or EXCLUDES, so that a
// build with the analysis turns a forgotten lock into a compile error. Other
// compilers see plain declarations.
#pragma once

#include <mutex>

#if defined(__clang__)
#define THREAD_ANNOTATION(x) __attribute__((x))
#else
#define THREAD_ANNOTATION(x)
#endif

#define CAPABILITY(x) THREAD_ANNOTATION(capability(x))
#define SCOPED_CAPABILITY THREAD_ANNOTATION(scoped_lockable)
#define GUARDED_BY(x) THREAD_ANNOTATION(guarded_by(x))
#define REQUIRES(...) THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define RELEASE(...) THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define TRY_ACQUIRE(...) THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define RETURN_CAPABILITY(x) THREAD_ANNOTATION(lock_returned(x))

class CAPABILITY("mutex") AnnotatedMutex {
public:
    void Lock() ACQUIRE() { mutex.lock(); }
    void Unlock() RELEASE() { mutex.unlock(); }
    bool TryLock() TRY_ACQUIRE(true) { return mutex.try_lock(); }
    // The names std::condition_variable_any waits with.
    void lock() ACQUIRE() { Lock(); }
    void unlock() RELEASE() { Unlock(); }

private:
    std::mutex mutex;
};

class SCOPED_CAPABILITY MutexGuard {
public:
    explicit MutexGuard(AnnotatedMutex& mutex) ACQUIRE(mutex) : mutex(mutex) { mutex.Lock(); }
    ~MutexGuard() RELEASE() { mutex.Unlock(); }
    MutexGuard(const MutexGuard&) = delete;
    MutexGuard& operator=(const MutexGuard&) = delete;

private:
    AnnotatedMutex& mutex;
};
