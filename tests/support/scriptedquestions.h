/*
 * Takes the user's place when saving code asks about names and overwriting: a test fills the two
 * answer queues beforehand and reads the recorded requests afterwards. Each question is recorded
 * before its answer is taken, so one that finds its queue empty still shows up.
 */
#pragma once

// SaveQuestions for tests: records every question and answers from scripts
// (rename: an empty script cancels; overwrite: an empty script skips).

#include <deque>
#include <vector>

#include "app/savequestions.h"

class ScriptedQuestions : public SaveQuestions {
public:
    std::optional<RenameAnswer> askNewName(const RenameRequest& request) override
    {
        renameRequests.push_back(request);
        if (renameAnswers.empty())
            return std::nullopt;
        const RenameAnswer answer = renameAnswers.front();
        renameAnswers.pop_front();
        return answer;
    }

    OverwriteAnswer askOverwrite(const std::string& message, const std::string& fileName,
                                 const RenameRequest& saveAs) override
    {
        // These three lists grow together, so the same index in each belongs to one question.
        overwriteMessages.push_back(message);
        overwriteFiles.push_back(fileName);
        saveAsRequests.push_back(saveAs);
        if (overwriteAnswers.empty())
            return {};
        const OverwriteAnswer answer = overwriteAnswers.front();
        overwriteAnswers.pop_front();
        return answer;
    }

    std::deque<RenameAnswer> renameAnswers;
    std::deque<OverwriteAnswer> overwriteAnswers;
    std::vector<RenameRequest> renameRequests;
    std::vector<std::string> overwriteMessages;
    std::vector<std::string> overwriteFiles;
    std::vector<RenameRequest> saveAsRequests;
};
