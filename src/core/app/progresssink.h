#pragma once

// How a long run of the core (the conversion run, the save job) shows its
// progress and learns that the user cancelled. The wizard backs it with a
// modeless progress dialog, the command-line tool with a line on the
// terminal.

#include <string>

class ProgressSink {
public:
    virtual ~ProgressSink() = default;

    virtual void setRange(int maximum) = 0;
    virtual void setPosition(int position) = 0;
    // The name of the picture at work.
    virtual void setFileName(const std::string& name) = 0;
    // What the run does as a whole (from where to where); shown by those
    // who have room for it.
    virtual void setDescription(const std::string& /*text*/) {}
    // Lets pending user input through; true once the user has cancelled.
    virtual bool isCancelled() = 0;
};
