// The font classes' descriptors: registered by the kit's root module at its start and
// removed again at its stop.
#pragma once

// Registers the font classes, the TrueType engine, the font services and the default drawing
// context (code 312 when one already is).
void qvRegisterFontClasses();
// Removes them in reverse order (code 254 when one is not registered).
void qvUnregisterFontClasses();
