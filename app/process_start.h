#pragma once

// What both programs set up before they open anything: descriptors 0 to 2
// held open, on /dev/null where one was closed, so that no file the program
// opens takes the number of a standard file and gets what is printed there;
// and SIGXFSZ and SIGPIPE ignored, so that a write past the file size limit
// or into a pipe nobody reads fails with its reason instead of ending the
// program.
void prepareProcess();
