#pragma once

#include <QtGlobal>

// The time CTest gives a test before it ends it (the TIMEOUT every test gets, larger under a
// sanitizer). Killed by CTest, a test prints no word of why it failed and leaves its program
// running; a long wait stops sooner instead, while there is time to say why and to end the
// program.
namespace TestTimeLimit {

// Seconds CTest gives each test.
int limitS();
// Milliseconds left of them for the test case that runs now. CTest runs one case per process
// and counts from the process's start; a process that runs several cases (the test program
// run by hand) gives each its own limit, counted from its start.
qint64 msLeft();

} // namespace TestTimeLimit
