#pragma once
// Where the loggers that forward their lines hand each line over (the engine
// build keeps the recent lines in memory). No sink is installed by default.
#include <string>

namespace k2200 {

class LogLineSink {
public:
    virtual ~LogLineSink() = default;
    // tag: the log's tag; line: the line as written (stamp, message, "\n");
    // extra: the error report of a failed open or write, or empty.
    // Called while the logger holds its own lock (and possibly the
    // application log's lock): the sink takes no lock but its own and never logs.
    virtual void Add(const std::string& tag, const std::string& line, const std::string& extra) = 0;
};

// Installs the sink that receives the lines of loggers opened with the forward
// flag; nullptr switches forwarding off. The sink must outlive its use.
void set_log_line_sink(LogLineSink* sink);
LogLineSink* log_line_sink();

} // namespace k2200
