#pragma once

namespace quadlift {

// While one is alive, Ctrl+C (SIGINT) or SIGTERM asks the command to stop at
// the next page instead of ending the process at once, so that every file
// already begun is finished and no temporary file is left beside them. A
// second signal ends the process as usual.
class StopOnInterrupt {
public:
    StopOnInterrupt();
    ~StopOnInterrupt();
    StopOnInterrupt(const StopOnInterrupt&) = delete;
    StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;

    // The signal that asked to stop, 0 when none did.
    static int signal();
};

}  // namespace quadlift
