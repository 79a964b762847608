// GoogleTest's own customisation point, found before the stock (empty) one on
// the include path of the Windows build. The binaries are built with the win32
// thread model, which has no std::mutex or std::condition_variable; the one
// class of GoogleTest that uses them, Notification, is given here on a Win32
// event. GoogleTest's other locks already use its Win32 path.
#ifndef PW_GTEST_CUSTOM_PORT_H_
#define PW_GTEST_CUSTOM_PORT_H_

#include <windows.h>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

// Lets a controller thread hold back the threads it starts until it notifies.
class Notification {
public:
    Notification() : m_hEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~Notification() {
        if (m_hEvent) CloseHandle(m_hEvent);
    }
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { SetEvent(m_hEvent); }
    void WaitForNotification() { WaitForSingleObject(m_hEvent, INFINITE); }

private:
    HANDLE m_hEvent;
};

}  // namespace internal
}  // namespace testing

#endif  // PW_GTEST_CUSTOM_PORT_H_
