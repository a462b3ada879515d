# Sources of the linux port that only talk to the OS (drives, settings, autostart, launching, regional format).
