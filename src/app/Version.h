#pragma once
namespace zelto {
// Application version shown in menus and sent in request headers.
const char* AppVersion();
}  // namespace zelto
