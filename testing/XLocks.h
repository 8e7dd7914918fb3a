#ifndef XLOCKS_H
#define XLOCKS_H

#include <sys/types.h>

// An X server, or a compositor for its Xwayland, takes a display number with
// a lock file, /tmp/.XN-lock, that names its process. One killed leaves the
// file behind; a later server that may not remove it, as a compositor run
// as nobody may not remove root's, finds that number taken for good, and
// wlroots looks no further than :32.

// Removes the lock files and sockets of the display numbers that owner,
// which has ended, held.
void removeXLocksOf(pid_t owner);

#endif
