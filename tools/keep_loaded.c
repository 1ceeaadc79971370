/* Keeps every shared library loaded until the process ends, for leak checks of windowed runs.
 *
 * SDL loads system libraries at run time (video and GL drivers, libudev) and unloads them in
 * SDL_Quit. LeakSanitizer runs after that, no longer sees the unloaded libraries' static data, and
 * reports what it pointed at as leaked, with frames in "<unknown module>". With this preloaded,
 * dlclose does nothing and those reports go away; what remains is real.
 *
 *   gcc -shared -fPIC tools/keep_loaded.c -o /tmp/keep_loaded.so
 *   LD_PRELOAD="$(gcc -print-file-name=libasan.so) /tmp/keep_loaded.so" \
 *   LSAN_OPTIONS=suppressions=tools/lsan.supp build-asan/edgewave
 */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
