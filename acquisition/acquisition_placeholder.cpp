// The acquisition layer lands here.
