#pragma once
// Start-up of the remote configuration: its setting, the persistent configuration object, and
// the statics back to their start values for tests.
namespace zelto {

// "configTimeout": seconds the configuration and update requests may take (default 3). Call
// with the other settings, before the command line's --set is read.
void DeclareConfigSettings();
// The persistent object "WebReklamId" with the configuration component and the endpoint probe
// (a second call's copy destroys itself).
void StartConfigComponents();
void ResetConfigForTests();

}  // namespace zelto
