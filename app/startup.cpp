/*
 * Builds the Program, runs its loop and drops the loop's value.
 */
#include "app/startup.h"

#include "app/program.h"

int runDiagram() {
  Program program;
  program.run();
  return 0;
}
