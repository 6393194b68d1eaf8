#include "library/r214.h"

#include "data/error.h"
#include "library/library.h"

#include <cstdlib>
#include <string>
#include <thread>

using r214::library::Library;

namespace {

std::string lastError;
// Why the library could not start; every call fails with it until the library is loaded again.
std::string startupError;
// The library's windows and its session belong to the host's user-interface thread, the one that
// loaded it; Qt's objects cannot be used from any other. A call from another thread is refused
// with this message, which is all R214LastError tells that thread: it never touches lastError,
// which the user-interface thread may be reading. (A thread_local message would do too, but its
// destructor would pin the library in memory, so that unloading it and loading it again found
// it finalised.)
std::thread::id loadingThread;
constexpr const char* strayThreadMessage =
    "A biblioteca R214 só pode ser chamada pela thread que a carregou, a da interface do usuário.";

bool onLoadingThread() { return std::this_thread::get_id() == loadingThread; }

// What a failure tells the user; called inside a catch block.
std::string messageOfCurrentException() {
    try {
        throw;
    } catch (const std::exception& error) {
        return r214::data::messageForUser(error).toStdString();
    } catch (...) {
        return "Erro desconhecido na biblioteca R214.";
    }
}

// The library starts at the first call, not when it is loaded: Windows runs a DLL's load under
// its loader lock, where making the application object (which loads the platform's plugin) may
// deadlock. The host sees no difference, as nothing reaches the library before its first call.
bool started = false;
bool released = false;

// What is left is released before anything Qt made while starting is destroyed: a handler
// registered after the start runs before those (at exit, or when the library is unloaded), where
// a static object's destructor would run after them in a host linked with the library.
void releaseWhatIsLeft() {
    if (released) return;
    released = true;
    Library::instance().unload();
}

void startOnce() {
    if (started) return;
    started = true;
    try {
        Library::instance().InicializaBiblioteca();
    } catch (...) {
        startupError = messageOfCurrentException();
    }
    std::atexit(releaseWhatIsLeft);
}

// An exception must never cross into the host, which may not even be C++: every export catches
// everything and leaves the message for R214LastError.
template <typename Action>
int32_t guarded(Action action) {
    if (!onLoadingThread()) return 1;
    startOnce();
    lastError = startupError;
    if (!startupError.empty()) return 1;
    try {
        action();
        return 0;
    } catch (...) {
        lastError = messageOfCurrentException();
    }
    return 1;
}

// Loading the library names its thread. The library object is made here (it holds nothing yet),
// so that it is destroyed only after what is left has been released.
struct Load {
    Load() {
        loadingThread = std::this_thread::get_id();
        Library::instance();
    }
} load;

}  // namespace

extern "C" {

R214_EXPORT int32_t R214_CALL DBSyncXE(int32_t, int32_t, const char* DadosConexao) {
    return guarded([&] { Library::instance().DBSyncXE(DadosConexao); });
}

R214_EXPORT int32_t R214_CALL SetEmpresa(double codigo_empresa) {
    return guarded([&] { Library::instance().SetEmpresa(codigo_empresa); });
}

R214_EXPORT int32_t R214_CALL Ex_F_RRastreabilidadeCaracterisitcasAbate(int32_t, uint8_t Modal) {
    return guarded([&] { Library::instance().Ex_F_RRastreabilidadeCaracterisitcasAbate(Modal != 0); });
}

R214_EXPORT int32_t R214_CALL LibExit(void) {
    return guarded([] { Library::instance().LibExit(); });
}

R214_EXPORT const char* R214_CALL R214LastError(void) {
    return onLoadingThread() ? lastError.c_str() : strayThreadMessage;
}
}
