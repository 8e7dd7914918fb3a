// Preloaded into the sanitizer runs: modules stay loaded until the process
// ends, so that the leak check at exit can still name the library that an
// allocation came from (once unloaded, its frames are "<unknown module>" and
// no suppression can match them), and memory that a module holds in its own
// globals is not reported lost merely because the module went away.
extern "C" int dlclose(void *)
{
    return 0;
}
