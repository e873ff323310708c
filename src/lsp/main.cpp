// zarvo-lsp: the language server of zarvo's MML, over standard input and
// output.
#include "lsp/server_loop.h"

int main(int argc, char** argv) {
    return runLanguageServer(argc, argv);
}
