/* The R214 library's interface for its host: plain C functions, called in this order: DBSyncXE
 * once; SetEmpresa and Ex_F_RRastreabilidadeCaracterisitcasAbate as often as needed; LibExit
 * once, last. Each returns 0 on success; on failure it returns 1 and R214LastError gives the
 * message, as UTF-8 text, until the next call. */
#ifndef R214_H
#define R214_H

#include <stdint.h>

#if defined(_WIN32)
#define R214_EXPORT __declspec(dllexport)
#else
#define R214_EXPORT __attribute__((visibility("default")))
#endif

#if defined(_WIN32) && !defined(_WIN64)
#define R214_CALL __stdcall
#else
#define R214_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The first two arguments are not read. DadosConexao: "SERVER NAME", "USER NAME", "PASSWORD" and
 * "DEFAULT COMPANY" as name=value lines, in the system's 8-bit code page. */
R214_EXPORT int32_t R214_CALL DBSyncXE(int32_t unused1, int32_t unused2, const char* DadosConexao);
R214_EXPORT int32_t R214_CALL SetEmpresa(double codigo_empresa);
/* The first argument is not read; Modal nonzero opens the window modally. */
R214_EXPORT int32_t R214_CALL Ex_F_RRastreabilidadeCaracterisitcasAbate(int32_t unused, uint8_t Modal);
R214_EXPORT int32_t R214_CALL LibExit(void);
R214_EXPORT const char* R214_CALL R214LastError(void);

#ifdef __cplusplus
}
#endif

#endif
