#pragma once
// The error kinds of the system. Every failure is one of these, carrying the
// message the user sees in the error box.
#include <exception>
#include <string>
#include <string_view>

namespace horavant {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    // Puts the place of the fault (a file, a field) ahead of the message, in
    // the error itself, so that rethrown it keeps its exact kind.
    void AddPlace(std::string_view place) { message_.insert(0, place); }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A text that cannot be read.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Processor faults. Raising one sets the floating-point environment up
// again (extended.h), so that whatever catches it, and every calculation
// after it, finds the unit as it was set at start: no flag, pending fault
// or stacked value survives the fault.
class EExternal : public Exception {
public:
    explicit EExternal(std::string message);
};

class EMathError : public EExternal {
public:
    using EExternal::EExternal;
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

// Never raised: underflow is silent. Kept so the hierarchy is complete.
class EUnderflow : public EMathError {
public:
    EUnderflow() : EMathError("Floating point underflow") {}
};

class EIntError : public EExternal {
public:
    using EExternal::EExternal;
};

class EDivByZero : public EIntError {
public:
    EDivByZero() : EIntError("Division by zero") {}
};

class EIntOverflow : public EIntError {
public:
    EIntOverflow() : EIntError("Integer overflow") {}
};

// An output list that cannot take one more line.
class EOutOfResources : public Exception {
public:
    EOutOfResources() : Exception("Unable to insert a line") {}
};

// Raises the error being handled again, the same object of the same kind,
// with the place (a file, a field) ahead of its message. Only inside a
// handler of an Exception.
[[noreturn]] void RaiseWithPlace(std::string_view place);

// The message as the error box shows it: a period is appended unless the
// message is empty or already ends in a character whose code is 0x2E or lower.
std::string ErrorBoxText(const std::string& message);

}  // namespace horavant
