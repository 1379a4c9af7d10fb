namespace leap { void registerGameComponents() {} }
