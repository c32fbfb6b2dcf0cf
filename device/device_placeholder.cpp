// The device controller lands here.
