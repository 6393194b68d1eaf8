/* A Windows host that knows nothing of C++ or Qt, as the suite's is: it loads r214.dll with
 * LoadLibraryW, finds the five functions by their plain names, calls them in the contract's order
 * and prints what each returned. Usage: plain_host LIBRARY CONNECTION_DATA. The connection data
 * arrive, as a host would pass them, in the system's ANSI code page. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

typedef int32_t(WINAPI* DBSyncXEFunction)(int32_t, int32_t, const char*);
typedef int32_t(WINAPI* SetEmpresaFunction)(double);
typedef int32_t(WINAPI* OpenWindowFunction)(int32_t, uint8_t);
typedef int32_t(WINAPI* LibExitFunction)(void);
typedef const char*(WINAPI* LastErrorFunction)(void);

static SetEmpresaFunction setEmpresa;
static LastErrorFunction lastError;

/* A stray thread of the host calling in, as the contract forbids. */
static DWORD WINAPI setEmpresaFromAnotherThread(LPVOID unused) {
    (void)unused;
    int32_t status = setEmpresa(1.0);
    printf("SetEmpresa (outra thread) %d %s\n", status, lastError());
    fflush(stdout);
    return 0;
}

/* One load of the library: the calls in the contract's order, then the unload. */
static int loadCallAndUnload(const wchar_t* path, const char* connectionData) {
    HMODULE library = LoadLibraryW(path);
    if (!library) {
        printf("load failed: error %lu\n", (unsigned long)GetLastError());
        return 1;
    }
    DBSyncXEFunction dbSyncXE = (DBSyncXEFunction)(void (*)(void))GetProcAddress(library, "DBSyncXE");
    setEmpresa = (SetEmpresaFunction)(void (*)(void))GetProcAddress(library, "SetEmpresa");
    OpenWindowFunction openWindow =
        (OpenWindowFunction)(void (*)(void))GetProcAddress(library, "Ex_F_RRastreabilidadeCaracterisitcasAbate");
    LibExitFunction libExit = (LibExitFunction)(void (*)(void))GetProcAddress(library, "LibExit");
    lastError = (LastErrorFunction)(void (*)(void))GetProcAddress(library, "R214LastError");
    if (!dbSyncXE || !setEmpresa || !openWindow || !libExit || !lastError) {
        printf("missing export\n");
        return 1;
    }
    int32_t status = dbSyncXE(0, 0, connectionData);
    printf("DBSyncXE %d %s\n", status, lastError());
    status = setEmpresa(2.0);
    printf("SetEmpresa %d %s\n", status, lastError());
    fflush(stdout);
    HANDLE other = CreateThread(NULL, 0, setEmpresaFromAnotherThread, NULL, 0, NULL);
    if (!other || WaitForSingleObject(other, INFINITE) != WAIT_OBJECT_0) return 1;
    CloseHandle(other);
    status = setEmpresa(2.0);
    printf("SetEmpresa %d %s\n", status, lastError());
    /* Modeless, so the call returns with the window open; LibExit closes it. */
    status = openWindow(0, 0);
    printf("Ex_F_RRastreabilidadeCaracterisitcasAbate %d %s\n", status, lastError());
    status = libExit();
    printf("LibExit %d %s\n", status, lastError());
    FreeLibrary(library);
    printf("unloaded\n");
    fflush(stdout);
    return 0;
}

/* A host loads the library, unloads it and may load it again in the same process. The library's
 * path is taken as the wide command line gives it, so folders with accents in any code page work. */
int main(int argc, char** argv) {
    if (argc != 3) return 2;
    int wideCount = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wideCount);
    if (!wide || wideCount != 3) return 2;
    for (int load = 0; load < 2; ++load)
        if (loadCallAndUnload(wide[1], argv[2]) != 0) return 1;
    LocalFree(wide);
    return 0;
}
