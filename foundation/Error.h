#pragma once

#include <QString>

#include <memory>

// An error value: a domain naming where it comes from, a code within the domain, a text for
// the user and, optionally, the error that caused it.
struct Error {
    QString domain;
    qint64 code = 0;
    QString localizedDescription;
    std::shared_ptr<const Error> underlyingError;
};
