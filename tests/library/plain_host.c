/* A host that knows nothing of C++ or Qt: it loads the R214 library, calls its functions in the
 * contract's order and prints what each returned. Usage: plain_host LIBRARY CONNECTION_DATA */
#include <dlfcn.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>

typedef int32_t (*DBSyncXEFunction)(int32_t, int32_t, const char*);
typedef int32_t (*SetEmpresaFunction)(double);
typedef int32_t (*OpenWindowFunction)(int32_t, uint8_t);
typedef int32_t (*LibExitFunction)(void);
typedef const char* (*LastErrorFunction)(void);

static SetEmpresaFunction setEmpresa;
static LastErrorFunction lastError;

/* A stray thread of the host calling in, as the contract forbids. */
static void* setEmpresaFromAnotherThread(void* unused) {
    (void)unused;
    int32_t status = setEmpresa(1.0);
    printf("SetEmpresa (outra thread) %d %s\n", status, lastError());
    return NULL;
}

/* One load of the library: the calls in the contract's order, then the unload. */
static int loadCallAndUnload(const char* path, const char* connectionData) {
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        printf("load failed: %s\n", dlerror());
        return 1;
    }
    /* POSIX's way of turning dlsym's object pointer into a function pointer. */
    DBSyncXEFunction dbSyncXE;
    OpenWindowFunction openWindow;
    LibExitFunction libExit;
    *(void**)&dbSyncXE = dlsym(library, "DBSyncXE");
    *(void**)&setEmpresa = dlsym(library, "SetEmpresa");
    *(void**)&openWindow = dlsym(library, "Ex_F_RRastreabilidadeCaracterisitcasAbate");
    *(void**)&libExit = dlsym(library, "LibExit");
    *(void**)&lastError = dlsym(library, "R214LastError");
    if (!dbSyncXE || !setEmpresa || !openWindow || !libExit || !lastError) {
        printf("missing export\n");
        return 1;
    }
    int32_t status = dbSyncXE(0, 0, connectionData);
    printf("DBSyncXE %d %s\n", status, lastError());
    status = setEmpresa(2.0);
    printf("SetEmpresa %d %s\n", status, lastError());
    pthread_t other;
    if (pthread_create(&other, NULL, setEmpresaFromAnotherThread, NULL) != 0 || pthread_join(other, NULL) != 0) return 1;
    status = setEmpresa(2.0);
    printf("SetEmpresa %d %s\n", status, lastError());
    /* Modeless, so the call returns with the window open; LibExit closes it. */
    status = openWindow(0, 0);
    printf("Ex_F_RRastreabilidadeCaracterisitcasAbate %d %s\n", status, lastError());
    status = libExit();
    printf("LibExit %d %s\n", status, lastError());
    dlclose(library);
    printf("unloaded\n");
    return 0;
}

/* A host loads the library, unloads it and may load it again in the same process. */
int main(int argc, char** argv) {
    if (argc != 3) return 2;
    for (int load = 0; load < 2; ++load)
        if (loadCallAndUnload(argv[1], argv[2]) != 0) return 1;
    return 0;
}
