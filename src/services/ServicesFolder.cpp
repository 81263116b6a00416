// The services library: remote configuration, update check, analytics and the log service.
// (This file keeps the library non-empty while its parts are added.)
namespace zelto::services_folder {
int Anchor() { return 0; }
}  // namespace zelto::services_folder
