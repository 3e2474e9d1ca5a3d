// The program's own pictures (banner, icon) compiled into this library.
#pragma once

// Makes the pictures reachable under ":/mireval/"; safe to call more than once.
void LoadMirevalResources();
