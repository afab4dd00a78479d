// A web window's address and the browser's location. A project gives an address as text in its code page;
// the browser takes it as a person types an address: a host name without a scheme becomes an http:
// address, an absolute path a file: address, the name of a file in the project's folder that file, and
// no address at all the empty page (about:blank). The location comes back as code-page text,
// percent-encoded where the code page has no letter for it.
#pragma once

#include <QUrl>

#include <string>

namespace zembrio {

QUrl webUrlOf(const std::string& address, const std::string& projectFolder);
std::string webAddressOf(const QUrl& location);

} // namespace zembrio
