#include "tests/support/recording_dos.h"

RecordingDos::RecordingDos(std::vector<std::string>* log)
    : library_(DOS_NAME, 40, {dos_lvo::Execute}), previous_(DOSBase)
{
    library_.respond = [this, log](OsCall& call) -> Register {
        executed.push_back({reinterpret_cast<const char*>(call.d[1]), call.d[2], call.d[3]});
        if (log != nullptr) {
            log->push_back("execute " + executed.back().line);
        }
        return 1;
    };
    DOSBase = library_.base();
}

RecordingDos::~RecordingDos()
{
    DOSBase = previous_;
}

std::vector<std::string> RecordingDos::lines() const
{
    std::vector<std::string> result;
    for (const ExecutedLine& e : executed) {
        result.push_back(e.line);
    }
    return result;
}
