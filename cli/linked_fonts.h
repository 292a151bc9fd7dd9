// FreeType and fontconfig as this program carries them: drawing text then
// maps no library into the process, which matters when a script starts the
// program once per label.
#pragma once

// Hands the linked libraries to the drawing surface; called once at start.
void use_linked_fonts();
