#include "tests/support/recording_library.h"

#include "host/exec/registry.h"

RecordingLibrary::RecordingLibrary(const char* name, std::uint32_t version, std::vector<std::int32_t> offsets)
    : name_(name)
{
    for (std::int32_t offset : offsets) {
        vectors_.push_back({offset, &RecordingLibrary::record});
    }
    library_ = Library{name_.c_str(), version, vectors_.data(), vectors_.size(), 0, this};
}

RecordingLibrary::~RecordingLibrary()
{
    if (installed_) {
        remove_library(&library_);
    }
}

void RecordingLibrary::install()
{
    add_library(&library_);
    installed_ = true;
}

Register RecordingLibrary::record(OsCall& call)
{
    auto* self = static_cast<RecordingLibrary*>(call_base(call)->state);
    self->calls.push_back(call);
    return self->respond ? self->respond(call) : 0;
}
