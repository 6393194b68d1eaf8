/* A host linked with the library, not loading it at run time, as one built against the
 * development package (pkg-config --cflags --libs r214) is: it logs in, chooses a company and
 * leaves, and the library is released only as the process exits.
 * Usage: linked_host CONNECTION_DATA COMPANY */
#include <r214.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    if (DBSyncXE(0, 0, argv[1]) != 0 || SetEmpresa(atof(argv[2])) != 0) {
        printf("failed: %s\n", R214LastError());
        return 1;
    }
    if (LibExit() != 0) return 1;
    printf("linked host: logged in, company chosen, library closed\n");
    return 0;
}
