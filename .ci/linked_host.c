/* A host built against the installed development package (pkg-config --cflags --libs r214) and
 * linked with the library, not loading it at run time: it logs in to a demo database, chooses a
 * company and leaves. Usage: linked_host DEMO_DATABASE_FOLDER */
#include <r214.h>
#include <stdio.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    char connection[4096];
    snprintf(connection, sizeof connection, "SERVER NAME=%s\nUSER NAME=DEMO\nPASSWORD=demo\nDEFAULT COMPANY=1\n", argv[1]);
    if (DBSyncXE(0, 0, connection) != 0 || SetEmpresa(2.0) != 0) {
        printf("failed: %s\n", R214LastError());
        return 1;
    }
    if (LibExit() != 0) return 1;
    printf("linked host: logged in, company chosen, library closed\n");
    return 0;
}
