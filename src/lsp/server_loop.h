// The server's loop: reads framed messages from standard input, answers on
// standard output, and compiles the changed songs once the editor pauses.
#pragma once

// Runs until the client's exit (or the end of the input); the exit status.
int runLanguageServer(int argc, char** argv);

// The same loop on any pair of descriptors (a test's pipes).
int serveMessages(int input, int output);
