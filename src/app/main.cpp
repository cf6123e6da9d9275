/*
 * Passes the process arguments to run_application and returns its exit code.
 */
#include "app/startup.h"

int main(int argc, char** argv) { return relevio::run_application(argc, argv); }
