/* A mixer library that lacks one function the game calls: every other name
 * is there, doing nothing. Built with the real mixer's library name as its
 * own, so that once a test has loaded it, the game's own loading of the
 * mixer by that name finds this one. */
void Mix_AllocateChannels(void) {}
void Mix_FreeMusic(void) {}
void Mix_HaltMusic(void) {}
/* Mix_HookMusicFinished is missing. */
void Mix_LoadMUSType_RW(void) {}
void Mix_LoadWAV_RW(void) {}
void Mix_OpenAudioDevice(void) {}
void Mix_PlayChannel(void) {}
void Mix_PlayMusic(void) {}
void Mix_PlayingMusic(void) {}
void Mix_SetPostMix(void) {}
void Mix_SetSoundFonts(void) {}
void Mix_Volume(void) {}
void Mix_VolumeMusic(void) {}
