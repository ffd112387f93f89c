#pragma once
// Maps SDL scancodes to the set-1 scan codes the engine uses (extended keys + 128).
namespace platform {
int Set1FromSdlScancode(int sdlScancode);   // 0 when the key has no set-1 code
}
