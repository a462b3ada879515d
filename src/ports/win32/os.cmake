# Sources of the win32 port that only talk to the OS (drives, settings, autostart, launching, regional format).
