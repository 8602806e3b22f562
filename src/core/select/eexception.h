#pragma once

// The program's own exceptions. They carry no data beyond what the kind
// says: the caller knows what it was doing.

#include <exception>

class EException : public std::exception {
public:
    const char* what() const noexcept override { return "EException"; }
};

// A service of the system the program cannot do without is missing.
class ESystemError : public EException {
public:
    const char* what() const noexcept override { return "ESystemError"; }
};

// A file could not be opened as a regular file for reading.
class EFileError : public EException {
public:
    explicit EFileError(int error) : m_error(error) {}
    const char* what() const noexcept override { return "EFileError"; }
    int error() const { return m_error; }

private:
    int m_error;
};
