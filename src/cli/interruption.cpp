/*
 * Replaces the SIGINT and SIGTERM handlers for the guard's lifetime with one that only records the
 * signal number for the command to poll.
 */
#include "cli/interruption.h"

#include <csignal>

namespace quadlift {

namespace {

// volatile sig_atomic_t is the type a signal handler may portably write.
volatile std::sig_atomic_t asked = 0;
struct sigaction previous_int, previous_term;

void ask_to_stop(int signal) { asked = signal; }

}  // namespace

StopOnInterrupt::StopOnInterrupt() {
    asked = 0;
    struct sigaction action {};
    action.sa_handler = ask_to_stop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;  // the next one ends the process
    sigaction(SIGINT, &action, &previous_int);
    sigaction(SIGTERM, &action, &previous_term);
}

StopOnInterrupt::~StopOnInterrupt() {
    sigaction(SIGINT, &previous_int, nullptr);
    sigaction(SIGTERM, &previous_term, nullptr);
}

int StopOnInterrupt::signal() { return asked; }

}  // namespace quadlift
