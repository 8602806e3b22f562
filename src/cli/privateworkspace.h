#pragma once

// A folder of one command's run under the system's temporary folder
// ($TMPDIR), for its settings file and work folders, removed with it. Its
// name carries the process id, so that the workspaces of killed runs are
// found and removed by the next run.

#include <string>
#include <string_view>

class PrivateWorkspace {
public:
    // Makes quillane-<purpose>-<pid>-XXXXXX, after removing the workspaces
    // of the same purpose whose process no longer runs.
    explicit PrivateWorkspace(std::string_view purpose);
    ~PrivateWorkspace();
    PrivateWorkspace(const PrivateWorkspace&) = delete;
    PrivateWorkspace& operator=(const PrivateWorkspace&) = delete;

    bool ok() const { return !m_root.empty(); }
    const std::string& root() const { return m_root; }
    // The path of name inside the workspace.
    std::string path(std::string_view name) const;
    // The folder name inside the workspace, made when missing.
    std::string folder(std::string_view name) const;

private:
    std::string m_root;
};
