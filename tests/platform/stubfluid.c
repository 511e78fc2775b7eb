/* A synthesiser library that lacks one function the game calls: every other
 * name is there, doing nothing. Built with the real synthesiser's library
 * name as its own, so that once a test has loaded it, the game's own
 * loading of the synthesiser by that name finds this one. */
void fluid_set_log_function(void) {}
void new_fluid_settings(void) {}
void fluid_settings_setint(void) {}
void fluid_settings_setnum(void) {}
void new_fluid_synth(void) {}
void fluid_synth_sfload(void) {}
void fluid_synth_set_gain(void) {}
void fluid_synth_write_float(void) {}
void new_fluid_player(void) {}
void delete_fluid_player(void) {}
void fluid_player_add_mem(void) {}
void fluid_player_play(void) {}
void fluid_player_stop(void) {}
void fluid_player_set_loop(void) {}
void fluid_player_get_status(void) {}
/* fluid_player_get_current_tick is missing. */
void fluid_player_get_total_ticks(void) {}
void new_fluid_defsfloader(void) {}
void fluid_sfloader_set_callbacks(void) {}
void fluid_synth_add_sfloader(void) {}
