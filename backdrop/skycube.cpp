// Placeholder until the sky lands.
