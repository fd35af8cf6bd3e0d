// The one error type of the platform services: it carries the message that the fatal error
// report shows, and the error number where the error has one.
#pragma once

#include <stdexcept>
#include <string>

inline constexpr const char* ILLEGAL_FUNCTION_CALL = "Illegal function call";

class ServiceError : public std::runtime_error {
public:
    explicit ServiceError(const std::string& message, int number = 5)
        : std::runtime_error(message)
        , m_number(number)
    {
    }
    int number() const { return m_number; }

private:
    int m_number;
};
